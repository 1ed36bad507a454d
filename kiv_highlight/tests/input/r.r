# comment
f <- function(x) {
  paste0("v", x, TRUE) %>% print
}
