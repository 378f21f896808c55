-- The grid benchmark's peer: the engine's scene of 250 sprites (150 tiling
-- the window, 100 scattered, turned and tinted, one 32 x 32 texture) drawn
-- every frame into a canvas through a sprite batch, and the canvas shown
-- through a mesh of (GX + 1) x (GY + 1) vertices of x, y, z, u, v that is
-- updated every frame with the same wave in z as the engine's Waves3D and
-- drawn under the same perspective (60 degrees, the eye at height / 1.1566
-- above the centre), applied in the vertex shader as the engine's GL does.
-- Prints one RESULT line like grid_bench. GX 0 draws the scene straight to
-- the window, without canvas or mesh (case=love_plain).
--   love bench/love/grids GX GY FRAMES WARMUP MAXSECONDS
local timing = dofile(love.filesystem.getSource() .. "/../timing.lua")
local W, H = 480, 320
local gx, gy, frames, warmup, maxSeconds = 15, 10, 300, 20, 10
local AMPLITUDE, WAVES, DURATION = 24, 1000, 1000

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
  gx = a[1] or gx; gy = a[2] or gy; frames = a[3] or frames
  local plain = gx == 0
  if plain then gx, gy = 1, 1 end
  warmup = a[4] or warmup; maxSeconds = a[5] or maxSeconds

  local data = love.image.newImageData(32, 32)
  data:mapPixel(function(x, y)
    if x == 0 or y == 0 or x == 31 or y == 31 or x == y then return 60 / 255, 120 / 255, 200 / 255, 1 end
    return 240 / 255, 200 / 255, 80 / 255, 1
  end)
  local image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")

  local batch = love.graphics.newSpriteBatch(image, 256, "static")
  for i = 0, 14 do
    for j = 0, 9 do batch:add(32 * i, H - 32 - 32 * j) end
  end
  for _ = 1, 100 do
    local x, y = rnd01() * W, H - rnd01() * H
    local r = rnd01() * 2 * math.pi
    batch:setColor(1, (80 + 170 * rnd01()) / 255, 120 / 255, 1)
    batch:add(x, y, r, 1, 1, 16, 16)
  end
  batch:setColor(1, 1, 1, 1)

  local canvas = love.graphics.newCanvas(W, H)

  -- The mesh: point (i, j) at index i * (gy + 1) + j + 1, as the engine's,
  -- in the engine's pixels (y up).
  local sx, sy = W / gx, H / gy
  local verts = {}
  for i = 0, gx do
    for j = 0, gy do
      local x, y = i * sx, j * sy
      verts[i * (gy + 1) + j + 1] = { x, y, 0, x / W, 1 - y / H }
    end
  end
  local map = {}
  for i = 0, gx - 1 do
    for j = 0, gy - 1 do
      local a0 = i * (gy + 1) + j + 1
      local b0 = (i + 1) * (gy + 1) + j + 1
      local c0, d0 = b0 + 1, a0 + 1
      for _, v in ipairs({ a0, b0, d0, b0, c0, d0 }) do map[#map + 1] = v end
    end
  end
  local format = { { "VertexPosition", "float", 3 }, { "VertexTexCoord", "float", 2 } }
  local mesh = love.graphics.newMesh(format, verts, "triangles", "stream")
  mesh:setVertexMap(map)
  mesh:setTexture(canvas)

  -- perspective(60, W / H, 0.5, 1500) * lookAt(eye above the centre),
  -- column by column.
  local zeye = H / 1.1566
  local cx, cy = W / 2, H / 2
  local f = 1 / math.tan(math.rad(30))
  local near, far = 0.5, 1500
  local a, b = (far + near) / (near - far), 2 * far * near / (near - far)
  local fx = f / (W / H)
  local persp = {
    fx, 0, 0, 0,
    0, f, 0, 0,
    0, 0, a, -1,
    -fx * cx, -f * cy, -a * zeye + b, zeye,
  }
  local shader = love.graphics.newShader([[
    uniform mat4 persp;
    vec4 position(mat4 transform_projection, vec4 vertex_position) {
      return persp * vertex_position;
    }
  ]])
  shader:send("persp", "column", persp)

  local elapsed = 0
  local sin = math.sin

  local function update(dt)
    elapsed = elapsed + dt
    local t = math.min(1, elapsed / DURATION)
    local phase = t * math.pi * WAVES * 2
    for k = 1, #verts do
      local v = verts[k]
      v[3] = sin(phase + (v[1] + v[2]) * 0.01) * AMPLITUDE
    end
    mesh:setVertices(verts)
  end

  local function frame()
    love.event.pump()
    for _ in love.event.poll() do end
    love.timer.step()
    update(love.timer.getDelta())
    love.graphics.origin()
    if plain then
      love.graphics.clear(0, 0, 0, 1)
      love.graphics.draw(batch)
      love.graphics.present()
      return
    end
    love.graphics.setCanvas(canvas)
    love.graphics.clear(0, 0, 0, 0)
    love.graphics.draw(batch)
    love.graphics.setCanvas()
    love.graphics.clear(0, 0, 0, 1)
    love.graphics.setShader(shader)
    love.graphics.draw(mesh)
    love.graphics.setShader()
    love.graphics.present()
  end

  return function()
    local times, median, worst, fps = timing.run(frame, warmup, frames, maxSeconds)
    print(string.format(
      "RESULT suite=grids case=%s grid=%dx%d vertices=%d frames=%d median_ms=%.3f worst_ms=%.3f fps=%.1f",
      plain and "love_plain" or "love", plain and 15 or gx, plain and 10 or gy, plain and 0 or (gx + 1) * (gy + 1), #times, median, worst,
      fps))
    io.stdout:flush()
    return 0
  end
end
