<html><?php
// comment
$name = "hi {$x}";
echo strlen($name);
?>
<p>after</p>
