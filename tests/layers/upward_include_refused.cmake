# The layering check must refuse an upward include: a copy of src/ in which data/ includes window/
# fails it, and its report names the file and the include.
#
#   cmake -DSOURCE=<src folder> -DCHECKER=<check_includes.cmake> -DSCRATCH=<folder> -P upward_include_refused.cmake

file(REMOVE_RECURSE ${SCRATCH})
file(COPY ${SOURCE}/ DESTINATION ${SCRATCH})
file(READ ${SCRATCH}/data/calendar.cpp text)
file(WRITE ${SCRATCH}/data/calendar.cpp "#include \"window/view.h\"\n${text}")

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SCRATCH} -P ${CHECKER}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE ${SCRATCH})
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree in which data/calendar.cpp includes window/view.h:\n${output}")
endif()
if(NOT output MATCHES "data/calendar.cpp includes window/view.h")
  message(FATAL_ERROR "the check failed without naming the upward include:\n${output}")
endif()
message(STATUS "refused, as it must be:\n${output}")
