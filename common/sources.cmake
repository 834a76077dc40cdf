# Sources of common/ that each DLL compiles into itself (there is no shared
# library of them: each DLL carries its own copy, as the drivers must not bind
# one another). The PostScript UI DLL takes the PostScript variant of the
# serialised spooler access, the PCL DLLs the PCL variant.
set(TVR_COMMON_SOURCES)
set(TVR_COMMON_PS_SOURCES ${TVR_COMMON_SOURCES})
set(TVR_COMMON_PCL_SOURCES ${TVR_COMMON_SOURCES})
