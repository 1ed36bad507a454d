using System;
class A {
    /// doc
    public string Name => $"hi {name}";
    var s = @"a""b";
}
