section .text
global _start
_start:
    mov rax, 60 ; exit
    syscall
