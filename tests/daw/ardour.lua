-- Run by scripts/ardour, once to make a project and once more, in a new process, to reopen it.

local step, folder = arg[1], arg[2]
local wanted = { Volume = 0.875, Reverb = 0.4 } -- normalised: 3 dB and 40 %

local function controls(insert)
    local plugin, found = insert:plugin(0), {}
    for index = 0, plugin:parameter_count() - 1 do
        if wanted[plugin:parameter_label(index)] then
            found[plugin:parameter_label(index)] = index
        end
    end
    assert(found.Volume and found.Reverb, "Ardour does not see both parameters")
    return found
end

local function wait_until(what, condition)
    for _ = 1, 200 do
        if condition() then return end
        ARDOUR.LuaAPI.usleep(50000)
    end
    error("Timed out waiting for " .. what)
end

local function play_a_note(track)
    local meter = track:peak_meter()
    local left = meter:input_streams():n_midi() -- the MIDI channels come first
    local function level() return meter:meter_level(left, ARDOUR.MeterType.MeterPeak) end

    ARDOUR.LuaAPI.usleep(300000)
    assert(level() < -90, "The track is not silent before the note")
    local bytes = C.ByteVector()
    bytes:add({ 0x90, 69, 100 })
    track:write_immediate_event(Evoral.EventType.MIDI_EVENT, 3, bytes:to_array())

    -- With the default knobs a note peaks near -22 dB, so this level shows that the new values are in force.
    wait_until("the note to reach the meter", function() return level() > -13 end)
    print(string.format("A note reads %.1f dB on the meter", level()))
end

local function create()
    create_session(folder, "project", 48000)

    local info
    for candidate in ARDOUR.LuaAPI.list_plugins():iter() do
        if candidate.name == "VelorinSounds" then info = candidate end
    end
    assert(info, "Ardour does not list the plug-in")
    assert(info.type == ARDOUR.PluginType.VST3 and info:is_instrument(), "It is not listed as a VST3 instrument")

    local track = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, "Accordion",
        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
    local insert = track:the_instrument():to_insert()

    for name, index in pairs(controls(insert)) do
        assert(ARDOUR.LuaAPI.set_processor_param(insert, index, wanted[name]), "Cannot set " .. name)
    end

    play_a_note(track)
    assert(Session:save_state("", false, false, false, false, false) == 0, "Cannot save the project")
end

local function reopen()
    load_session(folder, "project")
    local track = Session:route_by_name("Accordion"):to_track():to_midi_track()
    local insert = track:the_instrument():to_insert()

    for name, index in pairs(controls(insert)) do
        local value = ARDOUR.LuaAPI.get_processor_param(insert, index)
        assert(math.abs(value - wanted[name]) < 0.001, name .. " came back as " .. value)
    end

    play_a_note(track)
end

assert(AudioEngine:set_backend("None (Dummy)", "", ""), "Ardour has no dummy backend")
if step == "create" then create() else reopen() end
close_session()
print("Passed: " .. step)
