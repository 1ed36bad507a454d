@echo off
REM comment
set NAME=%USERNAME%
if exist "%NAME%" goto :end
:end
