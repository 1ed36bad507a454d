import React from "react";
const App = () => (
  <div className="a">{value}</div>
);
