cmake_minimum_required(VERSION 3.25)
# comment
project(demo)
set(SRC "${PROJECT_SOURCE_DIR}/a.c" ON)
