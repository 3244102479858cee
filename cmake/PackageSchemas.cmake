# cmake -DSRC=<schema root> -DDST=<copy root> -DPACKAGE=<name> -DSCHEMAS=<a;b> -P PackageSchemas.cmake
#
# Copies each schema with a package statement after its syntax line, so that
# the standard compiler's classes live in a namespace of their own and can be
# linked beside the generated classes of the same names.
foreach(schema IN LISTS SCHEMAS)
  file(READ ${SRC}/${schema} text)
  string(REPLACE "syntax = \"proto2\";" "syntax = \"proto2\";\npackage ${PACKAGE};" text "${text}")
  file(WRITE ${DST}/${schema}.tmp "${text}")
  file(COPY_FILE ${DST}/${schema}.tmp ${DST}/${schema} ONLY_IF_DIFFERENT)
  file(REMOVE ${DST}/${schema}.tmp)
endforeach()
