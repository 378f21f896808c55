-- The peer's window: the same size as the engine's view, no vsync.
function love.conf(t)
  t.identity = "vexel-bench-tilemaps"
  t.window.title = "love tilemaps bench"
  t.window.width = 480
  t.window.height = 320
  t.window.vsync = 0
  t.window.msaa = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
