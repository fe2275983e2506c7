# Open CASCADE's data exchange for CAD files: QUORVIZ_OCCT_INCLUDE_DIR and QUORVIZ_OCCT_LIBRARIES
# (what reads STEP, IGES and BREP and meshes them), QUORVIZ_OCCT_TKVCAF (the document explorer).
# The libraries are linked by file: Debian's CMake package of Open CASCADE asks for TBB's
# development files, which nothing here needs.
find_path(QUORVIZ_OCCT_INCLUDE_DIR STEPCAFControl_Reader.hxx PATH_SUFFIXES opencascade)
set(QUORVIZ_OCCT_LIBRARIES)
find_library(QUORVIZ_OCCT_TKVCAF TKVCAF)
foreach(name TKXDESTEP TKXDEIGES TKSTEP TKIGES TKXSBase TKXCAF TKLCAF TKCAF TKCDF TKMesh TKTopAlgo TKBRep TKGeomBase
             TKG3d TKG2d TKMath TKernel)
  find_library(QUORVIZ_OCCT_${name} ${name})
  list(APPEND QUORVIZ_OCCT_LIBRARIES ${QUORVIZ_OCCT_${name}})
endforeach()
if(NOT QUORVIZ_OCCT_INCLUDE_DIR OR NOT QUORVIZ_OCCT_TKXDESTEP)
  message(FATAL_ERROR "quorviz needs Open CASCADE's data exchange (Debian: libocct-data-exchange-dev)")
endif()
