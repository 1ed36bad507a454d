# comment
$name = "hi $env:USER"
Get-ChildItem -Path . | Where-Object { $_.Length -gt 10 }
