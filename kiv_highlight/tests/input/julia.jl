# comment
function f(x::Int)
    println("v $x")
    return x + 1im
end
