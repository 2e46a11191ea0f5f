# cmake -DABC2MIDI=... -DSONGLIST=... -DSOURCE=x.abc -DOUTPUT=x.mid -P abc2midi.cmake
# abc2midi exits with 0 even when it reports errors or warnings (a bar of the wrong length, an
# unknown field), and a warning in a melody is a wrong note or beat the player hears: fail on both.
execute_process(COMMAND ${ABC2MIDI} ${SOURCE} -o ${OUTPUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "([Ee]rror|[Ww]arning)" complaint "${out}${err}")
if(NOT rc EQUAL 0 OR complaint OR NOT EXISTS ${OUTPUT})
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "abc2midi ${SOURCE} failed (exit ${rc}):\n${out}${err}")
endif()

# abc2midi starts every track one tick in; the question's clock starts with the file. The source's
# %%gain, which evens out the melodies' loudness, becomes every channel's volume.
execute_process(COMMAND ${SONGLIST} --start-at-first-note ${OUTPUT} ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "songlist could not move ${OUTPUT} to its first note (exit ${rc}):\n${out}${err}")
endif()
