-- usage: lua5.4 computations.lua NAME COUNT
local work = {}

function work.loops(count)
  local steps = 0
  for start = 1, count - 1 do
    local n = start
    while n ~= 1 do
      if n % 2 == 0 then n = n // 2 else n = n * 3 + 1 end
      steps = steps + 1
    end
  end
  return steps
end

local function fibonacci(n)
  if n < 2 then return n end
  return fibonacci(n - 1) + fibonacci(n - 2)
end
work.recursion = fibonacci

function work.sieve(count)
  local isPrime, primes = {}, 0
  for n = 1, count do isPrime[n] = true end
  for n = 2, count - 1 do
    if isPrime[n] then
      primes = primes + 1
      for multiple = n + n, count - 1, n do isPrime[multiple] = false end
    end
  end
  return primes
end

function work.floats(size)
  local total = 0
  for row = 0, size - 1 do
    local cy = 2.0 * row / size - 1.0
    for column = 0, size - 1 do
      local cx = 2.0 * column / size - 1.5
      local x, y = 0.0, 0.0
      for _ = 1, 50 do
        local xx, yy = x * x, y * y
        if xx + yy > 4.0 then break end
        y = 2.0 * x * y + cy
        x = xx - yy + cx
        total = total + 1
      end
    end
  end
  return total
end

-- Lua has no reference arguments. Its users return several values.
local function advance(a, b)
  return b, (a + b) % 1000003
end

function work.references(count)
  local a, b = 0, 1
  for _ = 1, count do a, b = advance(a, b) end
  return a
end

function work.records(count)
  local ball = {x = 0, y = 0, speedX = 3, speedY = 7, bounces = 0}
  for _ = 1, count do
    ball.x = ball.x + ball.speedX
    if ball.x < 0 or ball.x > 1000 then
      ball.speedX = -ball.speedX
      ball.bounces = ball.bounces + 1
    end
    ball.y = ball.y + ball.speedY
    if ball.y < 0 or ball.y > 1000 then
      ball.speedY = -ball.speedY
      ball.bounces = ball.bounces + 1
    end
  end
  return ball.bounces
end

function work.counted(count)
  local hash = 0
  for _ = 1, count do
    for i = 0, 999 do hash = (hash * 31 + i) % 1000003 end
  end
  return hash
end

function work.series(count)
  local sum, sign, k = 0.0, 1.0, 0.0
  for _ = 1, count do
    for _ = 1, 1000 do
      sum = sum + sign / (2.0 * k + 1.0)
      sign = sign * -1.0
      k = k + 1.0
    end
  end
  return math.tointeger(sum * 1e8 // 1)
end

function work.nested(count)
  local inside = 0
  for _ = 1, count do
    for x = 0, 99 do
      for y = 0, 99 do
        if x * x + y * y < 10000 then inside = inside + 1 end
      end
    end
  end
  return inside
end

function work.strings(count)
  local score = 0
  for n = 0, count - 1 do
    local line = n % 2 == 0 and "red" or "green"
    line = line .. " apple"
    if line == "red apple" then score = score + 1 end
    score = score + line:find("ple", 1, true) - 1
  end
  return score
end

function work.messages(count)
  local resume, yield = coroutine.resume, coroutine.yield
  local server = coroutine.create(function(value)
    while true do value = yield(value + 1) end
  end)
  local _, value = nil, 0
  for _ = 1, count do _, value = resume(server, value) end
  return value
end

print(work[arg[1]](math.tointeger(arg[2])))
