# The stand-in for Windows (the 64-bit cross-build): its XPLM implementation
# as XPLM_64.dll, its XPWidgets implementation built on that as
# XPWidgets_64.dll, and xwemp-host.exe beside them, so a Windows plug-in
# imports from DLLs of the names X-Plane's have. Drawing goes to an OpenGL
# context on a hidden window where there is a display (Wine under Xvfb).
set(_core ${_host_srcs})
list(FILTER _core EXCLUDE REGEX "/widgets/[^/]*\\.cpp$")
file(GLOB _widget_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*.cpp)

# The SDK's headers and platform macros, without the plug-in's import libraries.
get_target_property(_sdk_defs xplane_sdk INTERFACE_COMPILE_DEFINITIONS)
add_library(xwemp_host_windows_common INTERFACE)
target_include_directories(xwemp_host_windows_common INTERFACE ${XWEMP_SOURCE_DIR}
                           ${XWEMP_SOURCE_DIR}/sdk/xplane)
target_compile_definitions(xwemp_host_windows_common INTERFACE ${_sdk_defs})
# Only what the Wine tests need, built cheaply: no debug information, no
# optimisation, a self-contained runtime.
target_compile_options(xwemp_host_windows_common INTERFACE ${XWEMP_WARNINGS} -g0 -O0)
target_link_options(xwemp_host_windows_common INTERFACE -s -static -static-libgcc
                    -static-libstdc++)

add_library(xwemp_host_xplm SHARED ${_core})
# The C++ side (state, test helpers) is exported too, for the widget library
# and the executable.
target_link_options(xwemp_host_xplm PRIVATE -Wl,--export-all-symbols -Wl,--exclude-libs,ALL)
target_link_libraries(xwemp_host_xplm PRIVATE xwemp_host_windows_common opengl32)
# Under Wine the Linux root is drive Z:.
target_compile_definitions(xwemp_host_xplm PRIVATE XPLM=1
  XWEMP_HOST_RESOURCES_DIR="Z:${XWEMP_RESOURCES_DIR}"
  XWEMP_HOST_SOURCE_DIR="Z:${CMAKE_CURRENT_SOURCE_DIR}")
set_target_properties(xwemp_host_xplm PROPERTIES OUTPUT_NAME XPLM_64 PREFIX "")

add_library(xwemp_host_xpwidgets SHARED ${_widget_srcs})
target_link_options(xwemp_host_xpwidgets PRIVATE -Wl,--export-all-symbols -Wl,--exclude-libs,ALL)
target_compile_definitions(xwemp_host_xpwidgets PRIVATE XPWIDGETS=1)
target_link_libraries(xwemp_host_xpwidgets PRIVATE xwemp_host_windows_common xwemp_host_xplm
                      opengl32)
set_target_properties(xwemp_host_xpwidgets PROPERTIES OUTPUT_NAME XPWidgets_64 PREFIX "")

add_executable(xwemp-host cli/main.cpp)
# shell32: the command line as wide text.
target_link_libraries(xwemp-host PRIVATE xwemp_host_windows_common xwemp_host_xplm shell32)
# Loaded by name at start, as X-Plane does.
add_dependencies(xwemp-host xwemp_host_xpwidgets)
