# syntax=docker/dockerfile:1
FROM debian:12 AS build
RUN apt-get update && \
    apt-get install -y cmake
ENV PATH=/opt/bin:$PATH
