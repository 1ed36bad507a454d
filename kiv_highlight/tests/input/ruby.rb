# comment
def hi(name)
  puts "hi #{name}" if name =~ /a+/
  :sym
end
x = %w[a b]
