# Writes a gzipped man page from a program's --help text.
#   cmake -DPROGRAM=<path> -DNAME=<name> -DSUMMARY=<one line> -DVERSION=<v> -DOUT=<file.1.gz> -P QevManPage.cmake
execute_process(COMMAND ${PROGRAM} --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status ERROR_QUIET TIMEOUT 60)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${NAME} --help failed (${status})")
endif()
# roff: backslashes doubled, a line starting with . or ' protected.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
get_filename_component(page "${OUT}" NAME_WLE)
set(text ".TH ${upper} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${SUMMARY}
.SH DESCRIPTION
The program's own help:
.PP
.nf
${help}.fi
.SH SEE ALSO
.BR qevreal (1)
")
get_filename_component(dir "${OUT}" DIRECTORY)
file(WRITE "${dir}/${page}" "${text}")
execute_process(COMMAND gzip -9nf "${dir}/${page}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
