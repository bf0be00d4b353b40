# Read by CPack before it packages: the package takes its one time from the commit (CPack's
# Debian generator writes SOURCE_DATE_EPOCH into every member it archives).
include(${CPACK_VERTEBRA_SOURCE}/cmake/SourceDateEpoch.cmake)
vertebra_source_date_epoch(epoch "${CPACK_VERTEBRA_SOURCE}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
