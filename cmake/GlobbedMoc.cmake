# pm_rerun_moc_when_files_change(<target> "<globbed file list>")
#
# A library whose sources come from a glob gets new headers when a checkout
# brings them in; the build re-runs the glob, but Qt's moc step does not notice
# a changed file list by itself and a new Q_OBJECT class would then link without
# its meta-object code. Dropping the moc step's stamp whenever the list differs
# from the last configure makes it run again.
function(pm_rerun_moc_when_files_change target files)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  string(REPLACE ";" "\n" new_list "${files}")
  set(old_list "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old_list)
  endif()
  if(NOT old_list STREQUAL new_list)
    file(WRITE ${list_file} "${new_list}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
