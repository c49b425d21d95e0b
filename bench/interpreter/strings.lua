local n = 0
for i = 0, 199999 do
  local t = tostring(i) .. string.char(65 + i % 26)
  if string.sub(t, #t, #t) == "A" then n = n + 1 end
  if t < "5" then n = n + 1 end
end
print(n)
