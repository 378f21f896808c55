-- The same emitter as the engine's particle bench through LÖVE's particle
-- system: a full pool of N particles of PX pixels spread over the window,
-- additive blending, update and draw timed apart; prints one RESULT line.
--   love bench/love/particles N PX FRAMES WARMUP MAXSECONDS
local W, H = 480, 320
local SIDE = 32
local n, px, frames, warmup, maxSeconds = 1000, 8, 300, 20, 10

local function median(t)
  local s = {}
  for i, v in ipairs(t) do s[i] = v end
  table.sort(s)
  return s[math.floor(#s / 2) + 1], s[#s]
end

function love.run()
  local args = arg or {}
  local a = {}
  for i = 1, #args do
    local v = tonumber(args[i])
    if v then a[#a + 1] = v end
  end
  n = a[1] or n; px = a[2] or px; frames = a[3] or frames
  warmup = a[4] or warmup; maxSeconds = a[5] or maxSeconds

  -- The engine bench's soft white dot.
  local data = love.image.newImageData(SIDE, SIDE)
  data:mapPixel(function(x, y)
    local dx = (x + 0.5) / SIDE * 2 - 1
    local dy = (y + 0.5) / SIDE * 2 - 1
    local d = math.sqrt(dx * dx + dy * dy)
    local alpha = d >= 1 and 0 or 1 - d
    return 1, 1, 1, math.floor(alpha * 255) / 255
  end)
  local image = love.graphics.newImage(data)

  local ps = love.graphics.newParticleSystem(image, n)
  ps:setPosition(W / 2, H / 2)
  ps:setEmissionArea("uniform", W / 2, H / 2)
  ps:setDirection(0)
  ps:setSpread(2 * math.pi)
  ps:setSpeed(10, 30)
  ps:setParticleLifetime(1.5, 2.5)
  ps:setSizes(px / SIDE)
  ps:setColors(1, 0.6, 0.2, 1, 1, 0.2, 0.1, 0)
  ps:setEmissionRate(2 * n / 2.0)
  ps:start()

  local dt = 1 / 60
  for _ = 1, 600 do
    if ps:getCount() >= n then break end
    ps:update(dt)
  end

  local function drawFrame()
    love.event.pump()
    for _ in love.event.poll() do end
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.setBlendMode("add")
    love.graphics.draw(ps)
    love.graphics.setBlendMode("alpha")
    love.graphics.present()
  end

  return function()
    local updates, draws, totals = {}, {}, {}
    local start = love.timer.getTime()
    for i = 1, warmup + frames do
      local t0 = love.timer.getTime()
      ps:update(dt)
      local t1 = love.timer.getTime()
      drawFrame()
      local t2 = love.timer.getTime()
      if i > warmup then
        updates[#updates + 1] = (t1 - t0) * 1000
        draws[#draws + 1] = (t2 - t1) * 1000
        totals[#totals + 1] = (t2 - t0) * 1000
        if #totals >= 60 and love.timer.getTime() - start > maxSeconds then break end
      end
    end
    local sum = 0
    for _, t in ipairs(totals) do sum = sum + t end
    local u = median(updates)
    local d = median(draws)
    local m, worst = median(totals)
    print(string.format(
      "RESULT suite=particles case=love n=%d px=%d live=%d update_ms=%.3f draw_ms=%.3f frames=%d median_ms=%.3f worst_ms=%.3f fps=%.1f",
      n, px, ps:getCount(), u, d, #totals, m, worst, 1000 * #totals / sum))
    io.stdout:flush()
    return 0
  end
end
