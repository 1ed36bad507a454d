package a
/** doc */
fun main() {
    val s = "hi $name ${1 + 2}"
    println(s.length)
}
