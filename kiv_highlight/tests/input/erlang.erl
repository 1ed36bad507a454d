-module(demo).
% comment
hello(Name) -> io:format("hi ~p~n", [Name]), ok.
