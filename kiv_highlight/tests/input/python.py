# comment
@decorator.x
def f(self, x: int) -> str:
    s = f"v {x!r} {{lit}}"
    return s.upper() + r"\d" + 0x1F

class A(Base): pass
