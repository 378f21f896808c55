-- The engine's render-texture case: N moving 32 x 32 sprites drawn into a
-- 480 x 320 canvas every frame (cleared first), the canvas then drawn to
-- the window; with READBACK 1 the canvas's pixels are read back as image
-- data as well. N 0 is the peer's floor: only clearing and presenting the
-- window. Prints one RESULT line like effects_bench.
--   love bench/love/effects N READBACK FRAMES WARMUP MAXSECONDS
local timing = dofile(love.filesystem.getSource() .. "/../timing.lua")
local W, H = 480, 320
local n, readback, frames, warmup, maxSeconds = 100, 0, 300, 20, 10
local STEP = 1 / 60  -- the sprites' motion per frame, as the engine's bench

-- The same deterministic generator as the engine's bench.
local state = 12345
local function rnd01()
  state = (state * 1664525 + 1013904223) % 4294967296
  return math.floor(state / 256) / 16777216
end

function love.run()
  local a = {}
  for i = 1, #(arg or {}) do
    local v = tonumber(arg[i])
    if v then a[#a + 1] = v end
  end
  n = a[1] or n; readback = a[2] or readback; frames = a[3] or frames
  warmup = a[4] or warmup; maxSeconds = a[5] or maxSeconds

  local side = 32
  local data = love.image.newImageData(side, side)
  data:mapPixel(function(x, y)
    local edge = x == 0 or y == 0 or x == side - 1 or y == side - 1
    if edge then return 60 / 255, 120 / 255, 200 / 255, 1 end
    return 240 / 255, 200 / 255, 80 / 255, 1
  end)
  local image = love.graphics.newImage(data)
  local canvas = love.graphics.newCanvas(W, H)

  local xs, ys, vxs, vys = {}, {}, {}, {}
  for i = 1, n do
    xs[i] = rnd01() * W; ys[i] = rnd01() * H
    local angle = rnd01() * 6.2831853
    local speed = 20 + rnd01() * 60
    vxs[i] = math.cos(angle) * speed; vys[i] = math.sin(angle) * speed
  end

  local checksum = 0
  local function frame()
    love.event.pump()
    for _ in love.event.poll() do end
    for i = 1, n do
      local x, y = xs[i] + vxs[i] * STEP, ys[i] + vys[i] * STEP
      if x < 0 then x = x + W elseif x >= W then x = x - W end
      if y < 0 then y = y + H elseif y >= H then y = y - H end
      xs[i] = x; ys[i] = y
    end
    if n > 0 then
      love.graphics.setCanvas(canvas)
      love.graphics.clear(0, 0, 0, 1)
      -- Centred on their positions, as the engine's sprites are.
      for i = 1, n do love.graphics.draw(image, xs[i], ys[i], 0, 1, 1, 16, 16) end
      love.graphics.setCanvas()
    end
    if n > 0 and readback == 1 then
      local pixels = canvas:newImageData()
      local r = pixels:getPixel(W / 2, H / 2)
      checksum = checksum + r
      pixels:release()
    end
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    if n > 0 then love.graphics.draw(canvas) end
    love.graphics.present()
  end

  return function()
    local times, median, worst, fps = timing.run(frame, warmup, frames, maxSeconds)
    print(string.format(
      "RESULT suite=effects case=%s n=%d readback=%d frames=%d median_ms=%.3f worst_ms=%.3f fps=%.1f",
      n > 0 and "love_rt" or "love_empty", n, readback, #times, median, worst, fps))
    io.stdout:flush()
    return 0
  end
end
