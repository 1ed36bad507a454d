# Run by the build (see tovik_finish_targets): fails, naming the file, when a file of a target that
# was configured without moc now declares a Qt meta-object, and makes the next build configure again.
file(STRINGS ${LIST} files)
foreach(f IN LISTS files)
  if(EXISTS ${f})
    file(STRINGS ${f} hit REGEX "${REGEX}" LIMIT_COUNT 1)
    if(hit)
      file(TOUCH ${RESCAN})
      message(FATAL_ERROR "${f} now declares a Qt meta-object, but its target was configured without "
                          "moc: build again (the build configures again and runs moc for it).")
    endif()
  endif()
endforeach()
file(TOUCH ${STAMP})
