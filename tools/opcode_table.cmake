# Makes the opcode table for the build: with the Csound manual at MANUAL, MAKER writes OUT from
# the installed Csound with each opcode's purpose and syntax; where the manual is missing or the
# maker fails (no Csound), the committed table FALLBACK is used. Run with cmake -P.
if(EXISTS "${MANUAL}/index.html")
  execute_process(COMMAND "${MAKER}" --manual "${MANUAL}" --out "${OUT}.new"
                  RESULT_VARIABLE result TIMEOUT 300)
  if(result EQUAL 0 AND EXISTS "${OUT}.new")
    file(RENAME "${OUT}.new" "${OUT}")
    return()
  endif()
  file(REMOVE "${OUT}.new")
  message(WARNING "The opcode table could not be made from the manual (${result}): "
                  "the committed table is used, without descriptions.")
endif()
configure_file("${FALLBACK}" "${OUT}" COPYONLY)
file(TOUCH "${OUT}")  # newer than what it was made from, so the build is done with it
