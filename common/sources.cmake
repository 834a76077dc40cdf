# Sources of common/ that each DLL compiles into itself (there is no shared
# library of them: each DLL carries its own copy, as the drivers must not bind
# one another). The PostScript UI DLL takes the PostScript variant of the
# serialised spooler access, the PCL DLLs the PCL variant and the device-font
# helpers (the font summary file) that both PCL DLLs read alike. The
# launcher of programs (launch.cpp) and the engine-use test of the driver
# events (engineuse.cpp) go into the two UI DLLs only.
set(TVR_COMMON_SOURCES
  ${PROJECT_SOURCE_DIR}/common/spoolmutex.cpp
  ${PROJECT_SOURCE_DIR}/common/strfmt.cpp
  ${PROJECT_SOURCE_DIR}/common/strcopy.cpp
  ${PROJECT_SOURCE_DIR}/common/prtadmin.cpp
  ${PROJECT_SOURCE_DIR}/common/uninstlog.cpp
  ${PROJECT_SOURCE_DIR}/common/htpattern.cpp
  ${PROJECT_SOURCE_DIR}/common/drawmath.cpp
  ${PROJECT_SOURCE_DIR}/common/uinode.cpp
  ${PROJECT_SOURCE_DIR}/common/uitreeops.cpp
  ${PROJECT_SOURCE_DIR}/common/mrulist.cpp)
set(TVR_COMMON_PS_SOURCES ${TVR_COMMON_SOURCES}
  ${PROJECT_SOURCE_DIR}/common/spool_ps.cpp
  ${PROJECT_SOURCE_DIR}/common/uninstlog_ps.cpp
  ${PROJECT_SOURCE_DIR}/common/launch.cpp
  ${PROJECT_SOURCE_DIR}/common/engineuse.cpp)
set(TVR_COMMON_PCL_SOURCES ${TVR_COMMON_SOURCES}
  ${PROJECT_SOURCE_DIR}/common/spool_pcl.cpp
  ${PROJECT_SOURCE_DIR}/common/uninstlog_pcl.cpp
  ${PROJECT_SOURCE_DIR}/common/fontsummary.cpp
  ${PROJECT_SOURCE_DIR}/common/fontmetrics.cpp
  ${PROJECT_SOURCE_DIR}/common/reclist.cpp
  ${PROJECT_SOURCE_DIR}/common/fontlistfile.cpp
  ${PROJECT_SOURCE_DIR}/common/fontsources.cpp)
