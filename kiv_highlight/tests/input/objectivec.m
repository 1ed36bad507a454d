#import <Foundation/Foundation.h>
@interface A : NSObject
@property NSString *name;
@end
NSLog(@"hi %@", self.name);
