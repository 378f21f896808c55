-- The peer's window: the same size as the engine's view, no vsync.
function love.conf(t)
  dofile(love.filesystem.getSource() .. "/../window.lua")(t, "particles")
end
