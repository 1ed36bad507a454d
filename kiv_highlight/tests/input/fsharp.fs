// comment
let add x y = x + y
(* block *)
let s = $"v {x}" |> printfn "%s"
