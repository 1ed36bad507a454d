def name = "world"
println "hi ${name}"
@Grab('x')
class A { int n = 1_000 }
