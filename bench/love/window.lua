-- The peers' window, set from their conf.lua: the same size as the engine's
-- view, no vsync, no multisampling, and no modules the benches don't use.
-- `name` tells one peer's save folder and title from another's.
return function(t, name)
  t.identity = name and ("vexel-bench-" .. name) or "vexel-bench"
  t.window.title = name and ("love " .. name .. " bench") or "love bench"
  t.window.width = 480
  t.window.height = 320
  t.window.vsync = 0
  t.window.msaa = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end
