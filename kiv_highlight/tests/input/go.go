package main

import "fmt"

func main() {
	s := `raw`
	fmt.Println(len(s), 0x1F, nil)
}
