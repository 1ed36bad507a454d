import 'dart:io';
/// doc
void main() {
  final s = "hi $name ${1 + 2}";
  print(s.length);
}
