package a;
/** doc */
public class A {
    @Override
    public String toString() { return "x" + 1L; }
}
