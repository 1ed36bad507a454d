import Foundation
// comment
let s = "hi \(name)"
func f(_ x: Int) -> String { return String(x) }
