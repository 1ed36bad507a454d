resource "aws_instance" "web" {
  ami   = "ami-${var.id}"
  count = 2 # two
}
