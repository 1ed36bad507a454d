CC := gcc
# comment
all: main.o
	$(CC) -o $@ $^
.PHONY: all
