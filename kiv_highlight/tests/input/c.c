/*
 * C sample with both comment forms, a string escape and number suffixes.
 */
#include <stdio.h>
/* block */
int main(void) {
    // line
    printf("%d\n", 0x1F + 2.5f);
    return s.len(x);
}
