-- The same map as the engine's tilemaps bench: 100 x 100 tiles of 32 x 32
-- pixels from an 8 x 8 tileset image, in one static sprite batch, scrolled
-- diagonally every frame; prints one RESULT line like tilemaps_bench.
--   love bench/love/tilemaps FRAMES WARMUP MAXSECONDS [DRAW]
-- DRAW 0 runs the same frames without drawing the batch (case love-empty):
-- what a frame costs before any tile is drawn.
local timing = dofile(love.filesystem.getSource() .. "/../timing.lua")
local W, H = 480, 320
local TILES, TILE, SET = 100, 32, 8
local frames, warmup, maxSeconds, drawTiles = 300, 20, 10, 1

function love.run()
  local args = arg or {}
  local a = {}
  for i = 1, #args do
    local v = tonumber(args[i])
    if v then a[#a + 1] = v end
  end
  frames = a[1] or frames; warmup = a[2] or warmup; maxSeconds = a[3] or maxSeconds
  drawTiles = a[4] or drawTiles

  -- The engine bench's tileset colours: a dark edge, a colour per tile.
  local side = SET * TILE
  local data = love.image.newImageData(side, side)
  data:mapPixel(function(x, y)
    if x % TILE == 0 or y % TILE == 0 then return 40 / 255, 40 / 255, 40 / 255, 1 end
    local k = math.floor(y / TILE) * SET + math.floor(x / TILE)
    return (60 + (k * 37) % 190) / 255, (80 + (k * 53) % 170) / 255, (40 + (k * 71) % 200) / 255, 1
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("nearest", "nearest")
  local quads = {}
  for k = 0, SET * SET - 1 do
    quads[k + 1] = love.graphics.newQuad((k % SET) * TILE, math.floor(k / SET) * TILE, TILE, TILE, side, side)
  end

  -- The same GIDs, row 0 at the top.
  local batch = love.graphics.newSpriteBatch(image, TILES * TILES, "static")
  for i = 0, TILES * TILES - 1 do
    local gid = 1 + (i * 7 + math.floor(i / TILES)) % (SET * SET)
    local x, y = i % TILES, math.floor(i / TILES)
    batch:add(quads[gid], x * TILE, y * TILE)
  end

  local rangeX, rangeY = TILES * TILE - W, TILES * TILE - H
  local n = 0
  local function frame()
    love.event.pump()
    for _ in love.event.poll() do end
    love.timer.step()
    local t = n * 3; n = n + 1
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.translate(-(t % rangeX), -((t * 0.7) % rangeY))
    if drawTiles ~= 0 then love.graphics.draw(batch) end
    love.graphics.present()
  end

  return function()
    local times, median, worst, fps = timing.run(frame, warmup, frames, maxSeconds)
    print(string.format(
      "RESULT suite=tilemaps case=%s tiles=%d frames=%d median_ms=%.3f worst_ms=%.3f fps=%.1f",
      drawTiles ~= 0 and "love-scroll" or "love-empty", drawTiles ~= 0 and TILES * TILES or 0, #times, median, worst, fps))
    io.stdout:flush()
    return 0
  end
end
