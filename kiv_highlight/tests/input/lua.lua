-- comment
local function f(x)
  return string.format("%d", x) .. [[long]]
end
