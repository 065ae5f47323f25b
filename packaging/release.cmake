# The day the version in project() was released. The AppStream record carries both, and
# the packaging tests read it from here as well.
set(BRELLIX_RELEASE_DATE 2026-12-22)
