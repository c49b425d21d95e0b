-- The work of structures.txt with Lua tables: a stack, a queue, a priority queue scanned for its minimum (the
-- first among equal priorities, the last entry moving into the freed place) and a map. Prints the total; with
-- the argument "timed", prints each piece's name, checksum and CPU time instead (bench_DataStructures).
local N, STANDING = 100000, 100

local pieces = {
  {"stack", function()
    local s, top, sum = {}, 0, 0
    for i = 0, N - 1 do top = top + 1; s[top] = i end
    for i = 1, N do sum = sum + s[top]; s[top] = nil; top = top - 1 end
    return sum
  end},
  {"queue", function()
    local q, head, tail, sum = {}, 1, 0, 0
    for i = 0, N - 1 do tail = tail + 1; q[tail] = i end
    for i = 1, N do sum = sum + q[head]; q[head] = nil; head = head + 1 end
    return sum
  end},
  {"priority", function()
    local vals, prios, count, sum = {}, {}, 0, 0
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
    for i = 0, STANDING - 1 do add(-1 - i, (i * 7919) % 1000) end
    for i = 0, N - 1 do add(i, (i * 7919) % 1000); sum = sum + delete_min() end
    return sum
  end},
  {"map", function()
    local m, sum = {}, 0
    for i = 0, N - 1 do m[(i * 7919) % N] = i end
    for i = 0, N - 1 do sum = sum + m[(i * 31) % N] end
    return sum
  end},
}

local timed = arg[1] == "timed"
local total = 0
for _, piece in ipairs(pieces) do
  local start = os.clock()
  local sum = piece[2]()
  if timed then print(string.format("%s %.17g %.6f", piece[1], sum, os.clock() - start)) end
  total = total + sum
end
if not timed then print(total) end
