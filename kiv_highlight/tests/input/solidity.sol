pragma solidity ^0.8.0;
contract A {
    uint256 public n = 1 ether;
    function f() public { require(msg.sender != address(0)); }
}
