-- The frame timing the LÖVE peers share: `warmup` untimed frames, then up
-- to `frames` timed ones (at least 60, then none past `maxSeconds`), each
-- timed to the end of its present. Returns the times in ms, sorted, with
-- the median, the worst and the frame rate.
--   local timing = dofile(love.filesystem.getSource() .. "/../timing.lua")
local timing = {}

function timing.run(frame, warmup, frames, maxSeconds)
  for _ = 1, warmup do frame() end
  local times = {}
  local start = love.timer.getTime()
  for i = 1, frames do
    local t0 = love.timer.getTime()
    frame()
    times[#times + 1] = (love.timer.getTime() - t0) * 1000
    if i >= 60 and love.timer.getTime() - start > maxSeconds then break end
  end
  local total = 0
  for _, t in ipairs(times) do total = total + t end
  table.sort(times)
  return times, times[math.floor(#times / 2) + 1], times[#times], 1000 * #times / total
end

return timing
