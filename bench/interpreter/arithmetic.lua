local s = 0
for i = 0, 3000000 - 1 do
  s = s + (i % 7) * (i % 11) - (i // 1000)
end
print(s)
