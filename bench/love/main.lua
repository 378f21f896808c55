-- The same moving sprites as the engine's batched case, through a sprite
-- batch, moved in update; prints one RESULT line like vexel_bench.
--   love bench/love N TEXELS FRAMES WARMUP MAXSECONDS
local timing = dofile(love.filesystem.getSource() .. "/timing.lua")
local W, H = 480, 320
local n, side, frames, warmup, maxSeconds = 10000, 1, 300, 20, 10

local function resident()
  local f = io.open("/proc/self/statm", "r")
  if not f then return 0 end
  local _, rss = f:read("*n", "*n")
  f:close()
  return (rss or 0) * 4096
end

-- The same deterministic generator as the engine's bench.
local state = 12345
local function rnd01()
  state = (state * 1664525 + 1013904223) % 4294967296
  return math.floor(state / 256) / 16777216
end

function love.run()
  local args = arg or {}
  -- arg[1] is the game folder; the numbers follow.
  local a = {}
  for i = 1, #args do
    local v = tonumber(args[i])
    if v then a[#a + 1] = v end
  end
  n = a[1] or n; side = a[2] or side; frames = a[3] or frames
  warmup = a[4] or warmup; maxSeconds = a[5] or maxSeconds

  local data = love.image.newImageData(side, side)
  data:mapPixel(function(x, y)
    local edge = side > 2 and (x == 0 or y == 0 or x == side - 1 or y == side - 1)
    if edge then return 60 / 255, 120 / 255, 200 / 255, 1 end
    return 240 / 255, 200 / 255, 80 / 255, 1
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")

  collectgarbage(); collectgarbage()
  local before = resident()
  local batch = love.graphics.newSpriteBatch(image, n, "stream")
  local xs, ys, vxs, vys = {}, {}, {}, {}
  for i = 1, n do
    xs[i] = rnd01() * W; ys[i] = rnd01() * H
    local angle = rnd01() * 6.2831853
    local speed = 20 + rnd01() * 60
    vxs[i] = math.cos(angle) * speed; vys[i] = math.sin(angle) * speed
    batch:add(xs[i], ys[i])
  end

  local function update(dt)
    for i = 1, n do
      local x, y = xs[i] + vxs[i] * dt, ys[i] + vys[i] * dt
      if x < 0 then x = x + W elseif x >= W then x = x - W end
      if y < 0 then y = y + H elseif y >= H then y = y - H end
      xs[i] = x; ys[i] = y
      batch:set(i, x, y)
    end
  end

  local function frame()
    love.event.pump()
    for _ in love.event.poll() do end
    love.timer.step()
    update(love.timer.getDelta())
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.draw(batch)
    love.graphics.present()
  end

  return function()
    local times, median, worst, fps = timing.run(frame, warmup, frames, maxSeconds)
    local after = resident()
    print(string.format(
      "RESULT case=love n=%d texels=%d frames=%d median_ms=%.3f worst_ms=%.3f fps=%.1f bytes_per_sprite=%.0f",
      n, side, #times, median, worst, fps, (after - before) / n))
    io.stdout:flush()
    return 0
  end
end
