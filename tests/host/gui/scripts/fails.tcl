# A script that fails: zel gui must end with status 1 and say where.
error "this script fails on purpose"
