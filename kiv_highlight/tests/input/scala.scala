object Main extends App {
  // c
  val s = s"hi $name"
  println(s.length)
}
