# Windows builds: the plug-in imports the simulator's functions from its DLLs
# through import libraries made here from our own SDK declarations.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(XWEMP_XPLM_DLL XPLM_64)
  set(XWEMP_XPWIDGETS_DLL XPWidgets_64)
else()
  set(XWEMP_XPLM_DLL XPLM)
  set(XWEMP_XPWIDGETS_DLL XPWidgets)
endif()

# Every function the headers declare with MACRO (XPLM_API or WIDGET_API).
function(_xwemp_sdk_functions macro out)
  file(GLOB _headers ${XWEMP_SOURCE_DIR}/sdk/xplane/*.h)
  set(_names)
  foreach(_h ${_headers})
    file(READ ${_h} _text)
    string(REGEX MATCHALL "${macro}[^;({]*[ *]([A-Za-z0-9_]+)[ ]*\\(" _decls "${_text}")
    foreach(_d ${_decls})
      string(REGEX REPLACE ".*[ *]([A-Za-z0-9_]+)[ ]*\\($" "\\1" _n "${_d}")
      list(APPEND _names ${_n})
    endforeach()
  endforeach()
  list(FILTER _names INCLUDE REGEX "^XP")
  list(REMOVE_DUPLICATES _names)
  list(SORT _names)
  set(${out} ${_names} PARENT_SCOPE)
endfunction()

# xwemp_import_library(TARGET macro dll): an imported target linking DLL's
# functions through a .def file and dlltool.
function(xwemp_import_library target macro dll)
  _xwemp_sdk_functions(${macro} _names)
  set(_def ${CMAKE_BINARY_DIR}/sdk-import/${dll}.def)
  set(_lib ${CMAKE_BINARY_DIR}/sdk-import/lib${dll}.a)
  string(REPLACE ";" "\n" _lines "${_names}")
  file(CONFIGURE OUTPUT ${_def} CONTENT "LIBRARY ${dll}.dll\nEXPORTS\n${_lines}\n")
  add_custom_command(OUTPUT ${_lib}
    COMMAND ${CMAKE_DLLTOOL} -d ${_def} -l ${_lib} -D ${dll}.dll
    DEPENDS ${_def} VERBATIM)
  add_custom_target(${target}_lib DEPENDS ${_lib})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${_lib})
  add_dependencies(${target} ${target}_lib)
endfunction()

xwemp_import_library(xwemp_xplm_import XPLM_API ${XWEMP_XPLM_DLL})
xwemp_import_library(xwemp_xpwidgets_import WIDGET_API ${XWEMP_XPWIDGETS_DLL})

# Standalone Asio and stb_image are header-only; mingw cannot search all of
# /usr/include, so only their headers are put on the path.
set(_headers ${CMAKE_BINARY_DIR}/header-only-include)
file(MAKE_DIRECTORY ${_headers})
foreach(_h asio.hpp asio stb)
  file(CREATE_LINK /usr/include/${_h} ${_headers}/${_h} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${_headers})
# Windows 7 and later; Unicode calls unless an A call is named.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)
link_libraries(ws2_32 mswsock)
