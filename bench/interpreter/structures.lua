-- The same work as structures.txt with Lua tables: a stack, a queue, a priority queue scanned for its
-- minimum (the first among equal priorities, the last entry moving into the freed place) and a map.
local N = 100000
local n = 0
local s, top = {}, 0
for i = 0, N - 1 do top = top + 1; s[top] = i end
for i = 1, N do n = n + s[top]; s[top] = nil; top = top - 1 end
local q, head, tail = {}, 1, 0
for i = 0, N - 1 do tail = tail + 1; q[tail] = i end
for i = 1, N do n = n + q[head]; q[head] = nil; head = head + 1 end
local vals, prios, count = {}, {}, 0
local function add(v, p) count = count + 1; vals[count] = v; prios[count] = p end
local function delete_min()
  local best = 1
  for i = 2, count do if prios[i] < prios[best] then best = i end end
  local v = vals[best]
  vals[best], prios[best] = vals[count], prios[count]
  vals[count], prios[count] = nil, nil
  count = count - 1
  return v
end
for i = 0, 99 do add(-1 - i, (i * 7919) % 1000) end
for i = 0, N - 1 do add(i, (i * 7919) % 1000); n = n + delete_min() end
local m = {}
for i = 0, N - 1 do m[(i * 7919) % N] = i end
for i = 0, N - 1 do n = n + m[(i * 31) % N] end
print(n)
