const std = @import("std");
// comment
pub fn main() void {
    std.debug.print("{}\n", .{42});
}
