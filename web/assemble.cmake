# Inlines the style, the page's scripts and the worker (the three programs' factories
# and the code that runs them) into one HTML file.
# cmake -DSOURCE_DIR=web/src -DSCRIPTS=a.js;b.js -DGLUE=Wordkiln.js;... -DOUTPUT=page.html -P assemble.cmake

# Text that would end or confuse an inline script element; the programs' glue
# code is generated, so it is checked rather than trusted.
function(read_script path out)
  file(READ ${path} text)
  string(TOLOWER "${text}" lower)
  foreach(bad "</script" "<!--")
    string(FIND "${lower}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${path} holds \"${bad}\", which cannot stand inside an inline script")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(worker "")
foreach(path IN LISTS GLUE)
  read_script(${path} text)
  string(APPEND worker "${text}\n")
endforeach()
read_script(${SOURCE_DIR}/worker.js text)
string(APPEND worker "${text}")

set(script "")
foreach(path IN LISTS SCRIPTS)
  read_script(${path} text)
  string(APPEND script "${text}\n")
endforeach()

file(READ ${SOURCE_DIR}/page.css style)
file(READ ${SOURCE_DIR}/page.html page)
foreach(slot STYLE WORKER SCRIPT)
  string(FIND "${page}" "@${slot}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.html has no @${slot}@")
  endif()
endforeach()
# The worker last: its text is the largest and must not be searched again.
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
string(REPLACE "@WORKER@" "${worker}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
