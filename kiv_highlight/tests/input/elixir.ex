defmodule Demo do
  @moduledoc "x"
  def hi(name), do: "hi #{name}" <> ~r/a+/i
  :atom
end
